/*
 * Turns stack items into arithmetic operands and back again. VM_ReadOperand reads an item of a
 * declared type at a stack address as a double, a 32-bit or 64-bit integer, or a string holder. It
 * turns numeric text into a double unless the operator keeps strings, and otherwise raises the
 * operator's error. VM_ReleaseOperand drops what a consumed string or value item held. The
 * VM_Place routines write a result just below a given end, either as a raw typed item or as a
 * 16-byte value record, and boxType builds a value record out of any typed item.
 */
#include "code/vm_operands.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "code/error.h"
#include "code/vm_format.h"
#include "code/vm_stack.h"

namespace {
// A null holder or null text reads as the empty string.
char const* TextOf(RefString const* holder) {
  return holder != nullptr && holder->m_thing != nullptr ? holder->m_thing : "";
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// With plainKindTexts only the plain text is reported; otherwise the operator name, the side and
// the problem are.
void KindError(VMExec* exec, VMOperatorTexts const& texts, int side, char const* problem, char const* plain) {
  if (texts.plainKindTexts)
    VMError(exec, "%s", plain);
  else
    VMError(exec, "%s :%d: %s", texts.name, side, problem);
}
}  // namespace

// A number starts with a digit, or with a sign or point followed by a digit: "7", "-3" and ".5"
// pass, while "+.5" and " 1" fail.
bool VM_TextIsNumber(char const* t) {
  return IsDigit(t[0]) || ((t[0] == '+' || t[0] == '-' || t[0] == '.') && IsDigit(t[1]));
}
// The same test without the leading point, so ".5" is not integer text.
bool VM_TextIsInteger(char const* t) { return IsDigit(t[0]) || ((t[0] == '+' || t[0] == '-') && IsDigit(t[1])); }

double VM_TextNumber(RefString const* holder) {
  char const* text = TextOf(holder);
  // Only the start is checked and atof takes the longest numeric prefix, so "3abc" gives 3.
  if (VM_TextIsNumber(text)) return atof(text);
  // When the error returns, the result is 0.
  QJError("unable to convert string \"%s\" to float", text);
  return 0;
}

int64_t VM_TextInteger(RefString const* holder) {
  char const* text = TextOf(holder);
  if (VM_TextIsInteger(text)) return static_cast<int64_t>(atol(text));
  QJError("unable to convert string \"%s\" to int64", text);
  return 0;
}

void VM_ReadOperand(VMOperand* op, uint8_t* at, int declared, int side, VMOperatorTexts const& texts, VMExec* exec) {
  op->at = at;
  op->declared = declared;
  // The size comes from the stack size table, for example 16 for a value item; eff stays kEffBad
  // unless a case below sets it.
  op->size = ParamSizeOnStack(declared);
  op->eff = kEffBad;
  op->declaredValue = declared == eVMT_Variable;
  RefString* text = nullptr;
  bool inValue = false;
  switch (declared) {
    case eVMT_Double:
      op->d = VM_Read<double>(at);
      op->eff = kEffD;
      return;
    case eVMT_Int32:
      op->i = VM_Read<int32_t>(at);
      op->eff = kEffI;
      return;
    case eVMT_Int64:
      op->l = VM_Read<int64_t>(at);
      op->eff = kEffL;
      return;
    case eVMT_String:
      text = VM_Read<RefString*>(at);
      break;
    case eVMT_Variable: {
      RValue v = VM_Read<RValue>(at);
      switch (KindOf(&v)) {
        // Bools are read through the double field, like reals.
        case VALUE_REAL:
        case VALUE_BOOL:
          op->d = v.val;
          op->eff = kEffD;
          return;
        case VALUE_INT32:
          op->i = v.v32;
          op->eff = kEffI;
          return;
        case VALUE_INT64:
          op->l = v.v64;
          op->eff = kEffL;
          return;
        case VALUE_STRING:
          text = v.pRefString;
          inValue = true;
          break;
        // Arrays, pointers, undefined and any other kind report an error and leave the operand
        // bad; for arrays the plain text differs on the left side.
        case VALUE_ARRAY:
          KindError(exec, texts, side, "illegal array use", side == 1 ? "illegal array use" : "Variable is malformed");
          return;
        case VALUE_PTR:
          KindError(exec, texts, side, "illegal pointer use", "illegal pointer use");
          return;
        case VALUE_UNDEFINED:
          KindError(exec, texts, side, "undefined value", "undefined value");
          return;
        default:
          KindError(exec, texts, side, "Malformed variable", "Variable is malformed");
          return;
      }
      break;
    }
    default:
      return;  // F, B and types outside 0-6 take no part in arithmetic
  }
  // With stringsStay the holder itself becomes the operand, as kEffS, with no conversion.
  if (texts.stringsStay) {
    op->s = text;
    op->eff = kEffS;
    return;
  }
  // ConvertStackEntryStringToDouble: a numeric text becomes a double; the pair now counts it as D.
  char const* t = TextOf(text);
  // Non-numeric text is an error; the ":1:" form is used only for a value-held string on the right
  // side when valueStringOnRight is set.
  if (!VM_TextIsNumber(t)) {
    if (inValue && side == 1 && texts.valueStringOnRight)
      VMError(exec, "%s :1: Execution Engine - Cannot operate on string type", texts.name);
    else
      VMError(exec, "%s :: Execution Engine - Cannot operate on string type", texts.name);
    return;
  }
  // For example, "2.5", whether typed or held in a value, becomes the double 2.5 as kEffD.
  op->d = atof(t);
  op->eff = kEffD;
}

// Only strings and values hold anything; other typed items need no release.
void VM_ReleaseOperand(uint8_t* at, int declared) {
  if (declared == eVMT_String) {
    if (auto* holder = VM_Read<RefString*>(at)) holder->dec();
  } else if (declared == eVMT_Variable) {
    RValue v = VM_Read<RValue>(at);
    FREE_RValue(&v);
  }
}

namespace {
uint8_t* PlaceValueKind(uint8_t* end, uint64_t payload, uint32_t kind) {
  // The record is zeroed first so its flags and unused bytes are 0, then the payload fills the
  // whole 64-bit field.
  RValue v{};
  v.v64 = static_cast<int64_t>(payload);
  v.kind = kind;
  VM_Write(end - sizeof(RValue), v);
  return end - sizeof(RValue);
}
}  // namespace

// A size of 16 means the slot is a value record, and any other size writes the raw type; each
// routine returns the new start, end minus 16 or minus the raw size.
uint8_t* VM_PlaceReal(uint8_t* end, int size, double d) {
  if (size == 16) return PlaceValueKind(end, std::bit_cast<uint64_t>(d), VALUE_REAL);
  VM_Write(end - 8, d);
  return end - 8;
}
uint8_t* VM_PlaceInt32(uint8_t* end, int size, int32_t i) {
  // The cast through uint32_t keeps the payload's upper half zero: -1 is stored as
  // 0x00000000FFFFFFFF.
  if (size == 16) return PlaceValueKind(end, static_cast<uint32_t>(i), VALUE_INT32);
  VM_Write(end - 4, i);
  return end - 4;
}
uint8_t* VM_PlaceInt64(uint8_t* end, int size, int64_t l) {
  if (size == 16) return PlaceValueKind(end, static_cast<uint64_t>(l), VALUE_INT64);
  VM_Write(end - 8, l);
  return end - 8;
}
uint8_t* VM_PlaceString(uint8_t* end, int size, RefString* s) {
  // The holder pointer goes into the slot as is, with no count change here.
  if (size == 16) return PlaceValueKind(end, reinterpret_cast<uint64_t>(s), VALUE_STRING);
  VM_Write(end - 8, s);
  return end - 8;
}
// The value's bytes are written as they are, with no reference taken.
uint8_t* VM_PlaceValue(uint8_t* end, RValue const& v) {
  VM_Write(end - sizeof(RValue), v);
  return end - sizeof(RValue);
}

// Returns the address just past the item, so items can be boxed one after another.
uint8_t* boxType(RValue* value, int type, uint8_t* at) {
  switch (type) {
    case eVMT_Double:
      value->val = VM_Read<double>(at), value->flags = 0, value->kind = VALUE_REAL;
      return at + 8;
    case eVMT_Float:
      value->val = VM_Read<float>(at), value->flags = 0, value->kind = VALUE_REAL;
      return at + 4;
    case eVMT_Int32:
      value->val = VM_Read<int32_t>(at), value->flags = 0, value->kind = VALUE_REAL;
      return at + 4;
    case eVMT_Int64:
      // Integer types become reals, so an Int64 above 2^53 loses precision: 2^53+1 becomes 2^53.
      value->val = static_cast<double>(VM_Read<int64_t>(at)), value->flags = 0, value->kind = VALUE_REAL;
      return at + 8;
    case eVMT_Bool:
      // Any nonzero int gives 1.0 and zero gives 0.0, of kind VALUE_BOOL.
      value->val = VM_Read<int32_t>(at) != 0 ? 1.0 : 0.0, value->flags = 0, value->kind = VALUE_BOOL;
      return at + 4;
    // A value is copied bitwise, with no reference taken.
    case eVMT_Variable:
      *value = VM_Read<RValue>(at);
      return at + 16;
    case eVMT_String:
      // v64 is cleared first, then the holder pointer is stored as is, with no count change.
      value->v64 = 0;
      value->pRefString = VM_Read<RefString*>(at);
      value->flags = 0;
      value->kind = VALUE_STRING;
      return at + 8;
    // Undefined takes no stack bytes, so the address does not advance; unknown types leave the
    // value untouched.
    case eVMT_Undefined:
      *value = g_undefined;
      return at;
    default:
      return at;
  }
}
