#pragma once
// The rules every operator instruction shares: operand loading and effective types (typed mode), the number
// and integer of a text (rules A and B), result placement, and loading items as whole values (script-object
// mode).
#include <cstdint>

#include "core/rvalue.h"
#include "code/math_epsilon.h"

struct VMExec;

// Effective types of typed operands.
enum VMEff : int { kEffD, kEffI, kEffL, kEffS, kEffBad };

// One typed operand as read from the stack.
struct VMOperand {
  uint8_t* at = nullptr;  // its stack bytes
  int declared = 0;       // its declared type
  int size = 0;           // its stack size
  VMEff eff = kEffBad;
  double d = 0;
  int32_t i = 0;
  int64_t l = 0;
  RefString* s = nullptr;  // kEffS: the holder (borrowed from the item)
  bool declaredValue = false;
};

// The messages of one operator's classification errors.
struct VMOperatorTexts {
  char const* name;         // "DoAdd"
  char const* execution;    // "DoAdd :: Execution Error"
  bool plainKindTexts;      // DoMul: kind texts without the handler prefix
  bool stringsStay;         // DoAdd, DoMul: strings are S; others convert them to D
  bool valueStringOnRight;  // DoDiv, DoRem: a value's text on the right reports with ":1:"
};

// Reads and classifies an operand (side 1 right, 2 left). Errors are reported through VMError and leave
// eff kEffBad.
void VM_ReadOperand(VMOperand* op, uint8_t* at, int declared, int side, VMOperatorTexts const& texts, VMExec* exec);
// Releases what an operand item holds (a string item's reference, a value item's payload).
void VM_ReleaseOperand(uint8_t* at, int declared);

// Rule A: a text is a number when it starts with a digit, or '+', '-' or '.' followed by a digit; its value
// is atof's. Rule B: a digit, or '+' or '-' followed by a digit; atol's value as 64 bits.
bool VM_TextIsNumber(char const* text);
bool VM_TextIsInteger(char const* text);
// The number / integer of a text, reporting the fatal "unable to convert string" when it is none (0 then).
double VM_TextNumber(RefString const* holder);
int64_t VM_TextInteger(RefString const* holder);

// Writes a result of `size` bytes ending at `end`: a value item (size 16) gets the kind; returns its start.
uint8_t* VM_PlaceReal(uint8_t* end, int size, double d);
uint8_t* VM_PlaceInt32(uint8_t* end, int size, int32_t i);
uint8_t* VM_PlaceInt64(uint8_t* end, int size, int64_t l);
uint8_t* VM_PlaceString(uint8_t* end, int size, RefString* s);
uint8_t* VM_PlaceValue(uint8_t* end, RValue const& v);

// Loads the stack item at `at` of data type `type` into value (script-object mode); returns the address past
// the item. Types outside the loadable ones read nothing and leave value alone.
uint8_t* boxType(RValue* value, int type, uint8_t* at);

// The comparison kinds of DoSet's typed mode (bits 8-11 of the word).
enum VMCompareKind : int {
  VM_CMP_LESS = 1,
  VM_CMP_LESS_EQUAL,
  VM_CMP_EQUAL,
  VM_CMP_NOT_EQUAL,
  VM_CMP_GREATER_EQUAL,
  VM_CMP_GREATER
};

// A numeric difference against the math epsilon.
inline int VM_TestDifference(int kind, double t) {
  double eps = g_ZSLMathEpsilon;
  switch (kind) {
    case VM_CMP_LESS: return t < -eps;
    case VM_CMP_LESS_EQUAL: return t <= eps;
    case VM_CMP_EQUAL: return -eps <= t && t <= eps;
    case VM_CMP_NOT_EQUAL: return !(-eps <= t && t <= eps);
    case VM_CMP_GREATER_EQUAL: return t >= -eps;
    case VM_CMP_GREATER: return t > eps;
    default: return 0;
  }
}

// Two integers compared directly (a 64-bit difference could overflow); the same answers for 0 < eps < 1.
inline int VM_TestIntegers(int kind, int64_t a, int64_t b) {
  switch (kind) {
    case VM_CMP_LESS: return a < b;
    case VM_CMP_LESS_EQUAL: return a <= b;
    case VM_CMP_EQUAL: return a == b;
    case VM_CMP_NOT_EQUAL: return a != b;
    case VM_CMP_GREATER_EQUAL: return a >= b;
    case VM_CMP_GREATER: return a > b;
    default: return 0;
  }
}
