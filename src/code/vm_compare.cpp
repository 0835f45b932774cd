// The comparison instruction DoSet: typed comparisons with the math epsilon (kinds 1-6) and the script object
// model's comparisons (kinds 7-15). A 4-byte result replaces both operands.
#include <cstdlib>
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
#include "script/js_property.h"
#include "script/js_value.h"

namespace {

// Kind order matches the handler's kind field. Only kNotEqual gets special answers from
// Unsupported and for unreadable text, and the equality pair skips the conversion reports.
enum Kind { kLess = VM_CMP_LESS, kLessEqual, kEqual, kNotEqual, kGreaterEqual, kGreater };
// The class an operand compares as. A side left at eBad, or eUndefined against anything but
// another undefined, falls through Typed to Unsupported.
enum Eff { eD, eF, eI, eL, eB, eS, eUndefined, eBad };

// Payload by class: d for eD and eF, l for eI, eL and eB, s for eS. The string is read without
// adding a reference, so DoSet compares before it releases the operands.
struct Side {
  Eff eff = eBad;
  double d = 0;
  int64_t l = 0;
  RefString* s = nullptr;
};

// The side argument is used only in the malformed report (1 right, 2 left). A boxed real or bool
// becomes eD, so a boxed true compares as the double 1 and not as eB. Arrays, pointers, objects
// and int64 values compare by their 64-bit payload as eL. An unknown stack type stays eBad.
Side Classify(uint8_t* at, int type, int side, VMExec* exec) {
  Side r;
  switch (type) {
    case eVMT_Double: r.eff = eD, r.d = VM_Read<double>(at); break;
    case eVMT_Float: r.eff = eF, r.d = VM_Read<float>(at); break;
    case eVMT_Int32: r.eff = eI, r.l = VM_Read<int32_t>(at); break;
    case eVMT_Int64: r.eff = eL, r.l = VM_Read<int64_t>(at); break;
    case eVMT_Bool: r.eff = eB, r.l = VM_Read<int32_t>(at); break;
    case eVMT_String: r.eff = eS, r.s = VM_Read<RefString*>(at); break;
    case eVMT_Undefined: r.eff = eUndefined; break;
    case eVMT_Variable: {
      RValue v = VM_Read<RValue>(at);
      switch (KindOf(&v)) {
        case VALUE_REAL:
        case VALUE_BOOL: r.eff = eD, r.d = v.val; break;
        case VALUE_STRING: r.eff = eS, r.s = v.pRefString; break;
        case VALUE_ARRAY:
        case VALUE_PTR:
        case VALUE_OBJECT:
        case VALUE_INT64: r.eff = eL, r.l = v.v64; break;
        case VALUE_INT32: r.eff = eI, r.l = v.v32; break;
        case VALUE_UNDEFINED: r.eff = eUndefined; break;
        // After the report the side stays eBad and the comparison still runs.
        default: VMError(exec, "DoSet :%d: Malformed variable", side); break;
      }
      break;
    }
    default: break;
  }
  return r;
}

// Operands of classes that cannot be compared: only not-equal answers 1, so they count as
// different and are never ordered.
int Unsupported(int kind) { return kind == kNotEqual ? 1 : 0; }

// Can still give null when the string has no text, so callers substitute "".
char const* Text(RefString const* s) { return s != nullptr ? s->m_thing : nullptr; }

// A text against a number: the number it reads as (atof / atol), else 0 with the fatal report except for
// the equality kinds, which then answer "different".
int TextAgainstNumber(int kind, char const* text, Side const& number, bool textLeft) {
  char const* t = text != nullptr ? text : "";
  bool integer = number.eff == eI || number.eff == eL;
  bool reads = integer ? VM_TextIsInteger(t) : VM_TextIsNumber(t);
  if (!reads) {
    if (kind == kEqual) return 0;
    if (kind == kNotEqual) return 1;
    QJError(integer ? "unable to convert string \"%s\" to int64" : "unable to convert string \"%s\" to float", t);
  }
  if (integer) {
    int64_t v = reads ? static_cast<int64_t>(atol(t)) : 0;
    // textLeft keeps source order: "3" < 5 with the text on the left tests 3 against 5.
    return textLeft ? VM_TestIntegers(kind, v, number.l) : VM_TestIntegers(kind, number.l, v);
  }
  double v = reads ? atof(t) : 0;
  // Always left minus right, tested by VM_TestDifference with its epsilon.
  return VM_TestDifference(kind, textLeft ? v - number.d : number.d - v);
}

int Typed(int kind, Side const& l, Side const& r) {
  bool lNum = l.eff == eD || l.eff == eI || l.eff == eL, rNum = r.eff == eD || r.eff == eI || r.eff == eL;
  // Two undefineds are equal: true for ==, <= and >=, false for <, > and !=.
  if (l.eff == eUndefined && r.eff == eUndefined) return kind == kEqual || kind == kLessEqual || kind == kGreaterEqual;
  if (l.eff == eS && r.eff == eS) {
    char const* a = Text(l.s);
    char const* b = Text(r.s);
    // A missing text equals an empty one, and stands above a non-empty one.
    int c = a == nullptr && b != nullptr && b[0] != '\0' ? 1 : strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    switch (kind) {
      case kLess: return c < 0;
      // c < 1 is c <= 0.
      case kLessEqual: return c < 1;
      case kEqual: return c == 0;
      case kNotEqual: return c != 0;
      case kGreaterEqual: return c >= 0;
      case kGreater: return c > 0;
      default: return 0;
    }
  }
  // eF is not in lNum or rNum, so a float side is listed here explicitly.
  if (l.eff == eS && (rNum || r.eff == eF)) return TextAgainstNumber(kind, Text(l.s), r, true);
  if (r.eff == eS && (lNum || l.eff == eF)) return TextAgainstNumber(kind, Text(r.s), l, false);
  if ((l.eff == eS && r.eff == eB) || (l.eff == eB && r.eff == eS)) {
    bool failed = false;
    // Only ordering kinds report an unconvertible text. Equality kinds fail quietly and answer
    // "different" at the failed check.
    bool report = kind != kEqual && kind != kNotEqual;
    Side const& text = l.eff == eS ? l : r;
    Side const& truth = l.eff == eS ? r : l;
    bool value = ConvertStringToBool(Text(text.s) != nullptr ? Text(text.s) : "", report, &failed);
    if (failed) return kind == kNotEqual ? 1 : 0;
    int64_t a = value ? 1 : 0;
    // The bool side is normalised with != 0, so a stored 2 counts as 1 against the text's 0/1.
    return l.eff == eS ? VM_TestIntegers(kind, a, truth.l != 0) : VM_TestIntegers(kind, truth.l != 0, a);
  }
  if (l.eff == eF) return Unsupported(kind);
  bool lBool = l.eff == eB, rBool = r.eff == eB;
  if ((lBool && (r.eff == eD || r.eff == eI || rBool)) || (rBool && (l.eff == eD || l.eff == eI))) {
    double a = lBool ? static_cast<double>(l.l) : l.eff == eD ? l.d : static_cast<double>(l.l);
    double b = rBool ? static_cast<double>(r.l) : r.eff == eD ? r.d : static_cast<double>(r.l);
    // With a double involved, the difference passes through DoubleToInt32 before the epsilon test,
    // so only its integer part decides. Bool against int32 or bool compares as integers.
    if (l.eff == eD || r.eff == eD) return VM_TestDifference(kind, static_cast<double>(DoubleToInt32(a - b)));
    return VM_TestIntegers(kind, static_cast<int64_t>(a), static_cast<int64_t>(b));
  }
  if (lNum && rNum) {
    if (l.eff == eD || r.eff == eD) {
      // Integer sides are widened to double, e.g. int32 3 against 3.0 gives difference 0 and
      // compares equal.
      double a = l.eff == eD ? l.d : static_cast<double>(l.l);
      double b = r.eff == eD ? r.d : static_cast<double>(r.l);
      return VM_TestDifference(kind, a - b);
    }
    // Classify already widened int32 to int64, so an int32 and an int64 compare directly.
    return VM_TestIntegers(kind, l.l, r.l);
  }
  return Unsupported(kind);
}

// Answers 0 or 1, or -1 once a script exception has been thrown; DoSet then pushes no result.
int Script(int kind, RValue* left, RValue* right) {
  auto missing = [&](char const* leftText, char const* rightText) {
    if (JS_IsUnset(left)) {
      JSThrowReferenceError(leftText);
      return true;
    }
    if (JS_IsUnset(right)) {
      JSThrowReferenceError(rightText);
      return true;
    }
    return false;
  };
  RValue result;
  JS_SetReal(&result, 0);
  switch (kind) {
    case 7:
    case 8:
    case 9:
    case 10: {
      if (JS_IsUnset(left) || JS_IsUnset(right)) {
        JSThrowReferenceError("could not find lhs variable on assignment");
        return -1;
      }
      // 7 answers left < right. 8 computes right < left, i.e. left > right. 9 is not (right <
      // left), i.e. left <= right. 10 is not (left < right), i.e. left >= right. The swapped kinds
      // pass the left-first flag as false.
      bool swapped = kind == 8 || kind == 9;
      int code = swapped ? JS_Global_abstractRelationalComparison(&result, right, left, false)
                         : JS_Global_abstractRelationalComparison(&result, left, right, true);
      if (code != 0) return -1;
      // An undefined result (a NaN operand) answers 0 for all four, including the negated kinds 9
      // and 10.
      if (KindOf(&result) == VALUE_UNDEFINED) return 0;
      bool truth = result.val != 0;
      return (kind == 7 || kind == 8) ? truth : !truth;
    }
    case 11: {
      if (missing("could not find variable before 'in'", "could not find variable after 'in'")) return -1;
      if (KindOf(right) != VALUE_OBJECT || right->pObj == nullptr) {
        JSThrowTypeError("right-hand side of in operator must be an object");
        return -1;
      }
      RValue name = g_undefined;
      // The left side becomes a property name looked up on the right object; it is "in" when the
      // lookup does not come back unset.
      if (F_JS_ToString(name, left) != 0) {
        FREE_RValue(&name);
        JSThrowTypeError("could not convert left-hand side of in operator to a string");
        return -1;
      }
      RValue found;
      JS_GetProperty(right->pObj, &found, JS_TextOf(&name));
      FREE_RValue(&name);
      return !JS_IsUnset(&found);
    }
    case 12:
    case 13: {
      if (missing("could not find variable before comparison", "could not find variable after comparison")) return -1;
      if (JS_Global_abstractEqualityComparison(&result, left, right) != 0) return -1;
      // 12 is loose equality and 13 its negation; 14 and 15 below are the strict pair.
      return kind == 12 ? result.val != 0 : result.val == 0;
    }
    case 14:
    case 15: {
      if (missing("could not find variable before '==='/'!=='", "could not find variable after '==='/'!=='")) return -1;
      bool equal = JS_Global_abstractStrictEqualityComparison(left, right);
      return kind == 14 ? equal : !equal;
    }
    default:
      return 0;
  }
}

// Loads a script operand: numbers as reals, int64 as a real, bool as a bool, strings as strings.
uint8_t* Load(RValue* value, int type, uint8_t* at) {
  // Starts unset so a missing variable stays recognisable after boxType; returns the address past
  // the operand.
  JS_SetUnset(value);
  return boxType(value, type, at);
}

}  // namespace

MX_VM_HANDLER(DoSet) {
  // Kind sits in bits 8-11. The first type is the right operand at sp, the second the left one
  // above it.
  int kind = static_cast<int>((word >> 8) & 0xF);
  int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
  if (kind >= 7) {
    RValue right, left;
    uint8_t* afterRight = Load(&right, rightType, sp);
    uint8_t* end = Load(&left, leftType, afterRight);
    int answer = Script(kind, &left, &right);
    FREE_RValue(&left);
    FREE_RValue(&right);
    // On an exception both operands are popped and nothing is pushed.
    if (answer < 0) return end;
    VM_Write(end - 4, static_cast<int32_t>(answer));
    return end - 4;
  }
  // Undefined markers occupy no stack bytes.
  int rightSize = rightType == eVMT_Undefined ? 0 : ParamSizeOnStack(rightType);
  int leftSize = leftType == eVMT_Undefined ? 0 : ParamSizeOnStack(leftType);
  Side right = Classify(sp, rightType, 1, exec);
  Side left = Classify(sp + rightSize, leftType, 2, exec);
  // Kind 0 answers 0 without comparing. The answer is taken before the releases below, since Side
  // holds unreferenced string pointers.
  int answer = kind == 0 ? 0 : Typed(kind, left, right);
  uint8_t* end = sp + rightSize + leftSize;
  uint8_t rightBytes[16] = {}, leftBytes[16] = {};
  // The operands are released from local copies of their bytes.
  memcpy(rightBytes, sp, static_cast<size_t>(rightSize));
  memcpy(leftBytes, sp + rightSize, static_cast<size_t>(leftSize));
  VM_ReleaseOperand(rightBytes, rightType);
  VM_ReleaseOperand(leftBytes, leftType);
  // E.g. two undefined markers: sizes 0, end equals sp, so 4 bytes must be made available first.
  if (end - 4 < sp) {
    // Operands smaller than the result (undefined markers): room below first.
    sp = VM_EnsureStack(exec, sp, 4);
    end = sp + rightSize + leftSize;
  }
  // The 4-byte result sits just under end, replacing both operands.
  VM_Write(end - 4, static_cast<int32_t>(answer));
  return end - 4;
}
