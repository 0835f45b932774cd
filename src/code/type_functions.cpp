#include "code/type_functions.h"

#include <cstdint>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "code/math_epsilon.h"
#include "core/rvalue_conversions.h"
#include "core/value_compare.h"

namespace {

// ---- kind tests and conversions ----

// is_*: real 1 when the whole kind word (marks included) is the family's kind.
void IsKind(RValue& result, int argc, RValue* args, uint32_t kind) {
  Result_SetReal(result, ArgValue(argc, args, 0)->kind == kind ? 1.0 : 0.0);
}

void SetKind(RValue& result, uint32_t kind, int64_t payload) {
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = kind;
  result.v64 = payload;
}

// ---- arrays ----

// The array that argument a holds when its whole kind word is array and the array exists, else null.
RefDynamicArrayOfRValue* ArrayOf(const RValue* a) {
  return a->kind == VALUE_ARRAY ? a->pRefArray : nullptr;
}

// The combined index of a row and column, in 32 bits as the element access takes it.
int32_t Combined(int32_t row, int32_t column) {
  return static_cast<int32_t>(static_cast<uint32_t>(row) * static_cast<uint32_t>(ARRAY_ROW_STRIDE) +
                              static_cast<uint32_t>(column));
}

// Reads element `index` of the array `a` holds into dest (the element read of the value code), false
// with the out-of-range report when there is none. The argument cell is borrowed, so it is never made
// the array's owner.
bool ReadElement(RValue& dest, RValue* a, int32_t index) {
  RefDynamicArrayOfRValue* array = KindOf(a) == VALUE_ARRAY ? a->pRefArray : nullptr;
  RValue* owner = array != nullptr ? array->m_Owner : nullptr;
  bool found = GET_RValue(&dest, a, index);
  if (array != nullptr) array->m_Owner = owner;
  return found;
}

// Writes v at `index` into the array a shares with the caller (no copy-on-write of the borrowed cell);
// false with the out-of-range report for a negative row or column.
bool WriteElement(RValue* a, RValue* v, int32_t index) {
  if (KindOf(a) != VALUE_ARRAY || a->pRefArray == nullptr) return true;  // nothing shared to write into
  // v may be an element of the same array, which the write can move: store a copy.
  RValue keep = g_undefined;
  COPY_RValue(&keep, v);
  g_fIndexOutOfRange = false;
  SET_RValue_Array(a, &keep, index);
  FREE_RValue(&keep);
  return !g_fIndexOutOfRange;
}

void ReportRange(const char* name) {
  QJError("%s :: variable Index [%d,%d] out of range [%d,%d]", name, g_nIndexOutOfRange1, g_nIndexOutOfRange2,
          g_nMaxIndexRange1, g_nMaxIndexRange2);
}

// The argument test of array_set and its variants: exactly `count` arguments and a non-null array first.
bool SetArgumentsOk(int argc, RValue* args, int count, const char* name) {
  RValue* a = ArgValue(argc, args, 0);
  if (argc == count && ArrayOf(a) != nullptr) return true;
  if (a->kind != VALUE_ARRAY)
    QJError("%s :: argument 0 is not an array", name);
  else
    QJError("%s :: takes %d arguments", name, count);
  return false;
}

enum class SetForm { kPlain, kPre, kPost };

// array_set, array_set_pre and array_set_post on index i with value v.
void ArraySet(RValue& result, RValue* a, int32_t index, RValue* v, SetForm form, const char* rangeName) {
  if (form == SetForm::kPost) {
    if (!ReadElement(result, a, index) && KindOf(a) == VALUE_ARRAY) ReportRange(rangeName);
  }
  if (!WriteElement(a, v, index) && form != SetForm::kPost) ReportRange(rangeName);
  if (form == SetForm::kPre) COPY_RValue(&result, v);
}

int32_t RowCount(const RefDynamicArrayOfRValue* array) { return array != nullptr ? array->length : 0; }

// Equal shapes and every element pair equal within the math epsilon (b's element first).
bool ArraysEqual(const RefDynamicArrayOfRValue* a, const RefDynamicArrayOfRValue* b) {
  if (RowCount(a) != RowCount(b)) return false;
  for (int32_t r = 0; r < RowCount(a); ++r) {
    const DynamicArrayOfRValue& ra = a->m_Array[r];
    const DynamicArrayOfRValue& rb = b->m_Array[r];
    if (ra.length != rb.length) return false;
    for (int32_t c = 0; c < ra.length; ++c)
      if (QJCompareVal(rb.arr[c], ra.arr[c], g_ZSLMathEpsilon, false) != 0) return false;
  }
  return true;
}

// The "argument 0 / argument 2 is not an array" choice of array_equals and array_copy: argument 0 is
// blamed unless its whole kind word is array.
void NotAnArray(const char* name, const RValue* first, int other) {
  if (first->kind == VALUE_ARRAY)
    QJError("%s :: argument %d is not an array", name, other);
  else
    QJError("%s :: argument 0 is not an array", name);
}

}  // namespace

MX_BUILTIN(F_IsBool) { IsKind(result, argc, args, VALUE_BOOL); }
MX_BUILTIN(F_IsReal) { IsKind(result, argc, args, VALUE_REAL); }
MX_BUILTIN(F_IsString) { IsKind(result, argc, args, VALUE_STRING); }
MX_BUILTIN(F_IsArray) { IsKind(result, argc, args, VALUE_ARRAY); }
MX_BUILTIN(F_IsUndefined) { IsKind(result, argc, args, VALUE_UNDEFINED); }
MX_BUILTIN(F_IsInt32) { IsKind(result, argc, args, VALUE_INT32); }
MX_BUILTIN(F_IsInt64) { IsKind(result, argc, args, VALUE_INT64); }
MX_BUILTIN(F_IsPtr) { IsKind(result, argc, args, VALUE_PTR); }
MX_BUILTIN(F_IsVec3) { IsKind(result, argc, args, VALUE_VEC3); }
MX_BUILTIN(F_IsVec4) { IsKind(result, argc, args, VALUE_VEC4); }
MX_BUILTIN(F_IsMatrix) { IsKind(result, argc, args, VALUE_VEC44); }

MX_BUILTIN(F_Typeof) { QJCreateString(&result, KindName(ArgValue(argc, args, 0))); }

MX_BUILTIN(F_Real) {
  RValue* x = ArgValue(argc, args, 0);
  Result_SetReal(result, KindOf(x) == VALUE_REAL ? x->val : REAL_RValue_Ex(x));
}

MX_BUILTIN(F_Bool) {
  bool b = BOOL_RValue(ArgValue(argc, args, 0));
  FREE_RValue(&result);
  result.kind = VALUE_BOOL;
  result.val = b ? 1.0 : 0.0;
}

MX_BUILTIN(F_Int64) { SetKind(result, VALUE_INT64, INT64_RValue(ArgValue(argc, args, 0))); }

MX_BUILTIN(F_Ptr) { SetKind(result, VALUE_PTR, PTR_RValue(ArgValue(argc, args, 0))); }

MX_BUILTIN(F_ArrayLength1D) {
  RefDynamicArrayOfRValue* array = ArrayOf(ArgValue(argc, args, 0));
  Result_SetReal(result, RowCount(array) > 0 ? array->m_Array[0].length : 0);
}

MX_BUILTIN(F_ArrayLength2D) {
  int32_t n = ArgInt32(argc, args, 1);
  RefDynamicArrayOfRValue* array = ArrayOf(ArgValue(argc, args, 0));
  Result_SetReal(result, n >= 0 && n < RowCount(array) ? array->m_Array[n].length : 0);
}

MX_BUILTIN(F_ArrayHeight2D) {
  Result_SetReal(result, argc == 1 ? RowCount(ArrayOf(&args[0])) : 0);
}

MX_BUILTIN(F_ArrayGet) {
  RValue* a = ArgValue(argc, args, 0);
  int32_t index = ArgInt32(argc, args, 1);
  if (ArrayOf(a) == nullptr) return;  // the result stays undefined
  if (!ReadElement(result, a, index))
    QJError("array_get :: Index [%d,%d] out of range [%d,%d]", g_nIndexOutOfRange1, g_nIndexOutOfRange2,
            g_nMaxIndexRange1, g_nMaxIndexRange2);
}

MX_BUILTIN(F_ArraySet) {
  if (!SetArgumentsOk(argc, args, 3, "array_set")) return;
  ArraySet(result, &args[0], QJGetInt32(args, 1), &args[2], SetForm::kPlain, "array_set");
}

MX_BUILTIN(F_ArraySetPre) {
  if (!SetArgumentsOk(argc, args, 3, "array_set")) return;
  ArraySet(result, &args[0], QJGetInt32(args, 1), &args[2], SetForm::kPre, "array_set_pre");
}

MX_BUILTIN(F_ArraySetPost) {
  ArraySet(result, ArgValue(argc, args, 0), ArgInt32(argc, args, 1), ArgValue(argc, args, 2), SetForm::kPost,
           "array_set_post");
}

MX_BUILTIN(F_ArrayGet2D) {
  if (argc != 3 || ArrayOf(&args[0]) == nullptr) return;  // the result stays as preset
  int32_t index = Combined(QJGetInt32(args, 1), QJGetInt32(args, 2));
  if (!ReadElement(result, &args[0], index)) ReportRange("array_get_2d");
}

MX_BUILTIN(F_ArraySet2D) {
  if (!SetArgumentsOk(argc, args, 4, "array_set_2d")) return;
  ArraySet(result, &args[0], Combined(QJGetInt32(args, 1), QJGetInt32(args, 2)), &args[3], SetForm::kPlain,
           "array_set_2d");
}

MX_BUILTIN(F_ArraySet2DPre) {
  if (!SetArgumentsOk(argc, args, 4, "array_set_2d")) return;
  ArraySet(result, &args[0], Combined(QJGetInt32(args, 1), QJGetInt32(args, 2)), &args[3], SetForm::kPre,
           "array_set_2d_pre");
}

MX_BUILTIN(F_ArraySet2DPost) {
  if (!SetArgumentsOk(argc, args, 4, "array_set_2d")) return;
  ArraySet(result, &args[0], Combined(QJGetInt32(args, 1), QJGetInt32(args, 2)), &args[3], SetForm::kPost,
           "array_set_2d_post");
}

MX_BUILTIN(F_ArrayEquals) {
  FREE_RValue(&result);
  result.kind = VALUE_BOOL;
  result.val = 0.0;
  if (argc != 2) {
    QJError("array_equals :: takes 2 arguments");
    return;
  }
  if (KindOf(&args[0]) != VALUE_ARRAY || KindOf(&args[1]) != VALUE_ARRAY) {
    NotAnArray("array_equals", &args[0], 1);
    return;
  }
  result.val = ArraysEqual(args[0].pRefArray, args[1].pRefArray) ? 1.0 : 0.0;
}

MX_BUILTIN(F_ArrayCreate) {
  int32_t n = ArgInt32(argc, args, 0);
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  if (n <= 0) return;
  if (argc < 2) {
    RValue zero = g_undefined;
    zero.kind = VALUE_REAL;
    zero.val = 0.0;
    SET_RValue_Array(&result, &zero, n - 1);  // grows every cell before it as real 0
    return;
  }
  for (int32_t i = n - 1; i >= 0; --i) SET_RValue_Array(&result, &args[1], i);
}

MX_BUILTIN(F_ArrayCopy) {
  if (argc != 5) {
    QJError("array_copy :: takes 5 arguments");
    return;
  }
  RValue* dest = &args[0];
  RValue* src = &args[2];
  if (KindOf(dest) != VALUE_ARRAY || KindOf(src) != VALUE_ARRAY) {
    NotAnArray("array_copy", dest, 2);
    return;
  }
  int32_t destIndex = QJGetInt32(args, 1);
  int32_t srcIndex = QJGetInt32(args, 3);
  int32_t length = QJGetInt32(args, 4);
  // From the last element down, so a block moved to a higher index within one array is read before it is
  // overwritten. Missing source elements are skipped.
  for (int32_t k = length - 1; k >= 0; --k) {
    RValue* element = ARRAY_RVAL_RValue(src, static_cast<int32_t>(static_cast<uint32_t>(srcIndex) + k));
    if (element != nullptr) WriteElement(dest, element, static_cast<int32_t>(static_cast<uint32_t>(destIndex) + k));
  }
}
