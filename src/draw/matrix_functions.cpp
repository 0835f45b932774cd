/*
 * Implements the matrix, matrix-stack and frustum built-ins over 16-float qjMatrix values. A
 * script matrix is an array whose first row holds 16 reals. FirstRow, HasMatrixRow and ReadMatrix
 * check and read that row, and ResultMatrix writes a matrix back as an array. The view, projection
 * and world matrices are read from and written to Graphics directly; changing the world matrix
 * also dirties the room extents. The stack is g_matstack with top index g_matstacktop. Each push
 * stores the new transform times the entry below, so the top holds the accumulated transform.
 */
#include "draw/matrix_functions.h"

#include <cmath>

#include "code/builtin_result.h"
#include "code/error.h"
#include "code/math_constants.h"
#include "core/argument_getters.h"
#include "core/rvalue_conversions.h"
#include "draw/create_array.h"
#include "gfx/frustum.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_state.h"

// g_matstacktop indexes the current entry, not a count; 0 means only the base entry is in use.
qjMatrix g_matstack[kMatrixStackSize] = {QJ_IDENTITY_MATRIX};
int g_matstacktop = 0;

// Only the base entry is rewritten. Higher entries keep old values until a push overwrites them.
void ResetMatrixStack() {
  g_matstacktop = 0;
  g_matstack[0] = QJ_IDENTITY_MATRIX;
}

// Angles are converted from degrees once. Each scale multiplies one column: sx goes into entries
// 0, 4 and 8.
void BuildTransformMatrix(qjMatrix& out, float x, float y, float z, float rx, float ry, float rz, float sx,
                          float sy, float sz) {
  const float ax = rx * kDegToRadF, ay = ry * kDegToRadF, az = rz * kDegToRadF;
  const float cX = std::cos(ax), sX = std::sin(ax);
  const float cY = std::cos(ay), sY = std::sin(ay);
  const float cZ = std::cos(az), sZ = std::sin(az);
  float* m = out.m;
  // With no rotation, scale (2,3,4) and move (5,6,7), the matrix is diagonal 2, 3, 4, 1 with 5, 6,
  // 7 in entries 12..14.
  m[0] = sx * (cZ * cY + sX * sY * sZ);
  m[1] = sy * (cZ * sX * sY - sZ * cY);
  m[2] = sz * cX * sY;
  m[3] = 0.0f;
  m[4] = sx * cX * sZ;
  m[5] = sy * cX * cZ;
  m[6] = -sz * sX;
  m[7] = 0.0f;
  m[8] = sx * (sX * sZ * cY - cZ * sY);
  m[9] = sy * (sZ * sY + cZ * sX * cY);
  m[10] = sz * cX * cY;
  m[11] = 0.0f;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  m[15] = 1.0f;
}

namespace {
constexpr int kEntries = 16;

// Fatal and Report differ only in the flag they pass to Error_Show_Action.
void Fatal(const char* message) { Error_Show_Action(message, true); }
void Report(const char* message) { Error_Show_Action(message, false); }

// The first row of an array value, or null for any other value (or an array without rows).
const DynamicArrayOfRValue* FirstRow(const RValue& value) {
  // A value whose array reference is null counts as no array.
  if (KindOf(&value) != VALUE_ARRAY || value.pRefArray == nullptr) return nullptr;
  const RefDynamicArrayOfRValue* array = value.pRefArray;
  return array->length > 0 && array->m_Array != nullptr ? &array->m_Array[0] : nullptr;
}
bool IsArray(const RValue& value) { return KindOf(&value) == VALUE_ARRAY && value.pRefArray != nullptr; }
bool HasMatrixRow(const RValue& value) {
  const DynamicArrayOfRValue* row = FirstRow(value);
  // Exactly 16 entries are required here, unlike matrix_transform_vertex, which accepts longer
  // rows.
  return row != nullptr && row->length == kEntries;
}

// The first 16 entries of the value's first row as reals (the caller checked there are 16).
qjMatrix ReadMatrix(const RValue& value) {
  const DynamicArrayOfRValue* row = FirstRow(value);
  qjMatrix m;
  // Each entry is converted with REAL_RValue and narrowed to float.
  for (int i = 0; i < kEntries; ++i) m.m[i] = static_cast<float>(REAL_RValue(&row->arr[i]));
  return m;
}

void ResultMatrix(RValue& result, const qjMatrix& m) { CreateArray(&result, m.m, kEntries); }

bool MatrixType(RValue* args, eMatrix* which) {
  const int type = QJGetInt32(args, 0);
  // Only the enum range from view to world is accepted.
  if (type < eMatrix_View || type > eMatrix_World) {
    Fatal("Illegal matrix type");
    return false;
  }
  *which = static_cast<eMatrix>(type);
  return true;
}

float F(RValue* args, int i) { return QJGetFloat(args, i); }

// -- current matrices -------------------------------------------------------------------------------------

MX_BUILTIN(F_MatrixGet) {
  eMatrix which;
  if (!MatrixType(args, &which)) return;
  qjMatrix m;
  Graphics::GetMatrix(which, m.m);
  ResultMatrix(result, m);
}

MX_BUILTIN(F_MatrixSet) {
  eMatrix which;
  if (!MatrixType(args, &which)) return;
  // Only a second argument that is an array of 16 is read.
  if (argc != 2 || !HasMatrixRow(args[1])) {
    Fatal("Illegal matrix");
    return;
  }
  const qjMatrix m = ReadMatrix(args[1]);
  Graphics::SetMatrix(which, m.m);
  // Only world-matrix changes dirty the room extents.
  if (which == eMatrix_World) DirtyRoomExtents();
}

// -- builders --------------------------------------------------------------------------------------------

MX_BUILTIN(F_MatrixBuildIdentity) { ResultMatrix(result, QJ_IDENTITY_MATRIX); }

// Arguments in order: position, rotation in degrees, scale.
MX_BUILTIN(F_MatrixBuild) {
  if (argc != 9) {
    Fatal("Illegal argument count or type");
    return;
  }
  qjMatrix m;
  BuildTransformMatrix(m, F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                       F(args, 7), F(args, 8));
  ResultMatrix(result, m);
}

MX_BUILTIN(F_MatrixBuildLookAt) {
  qjMatrix m;
  qjMatrix::LookAtLH(m, {F(args, 0), F(args, 1), F(args, 2)}, {F(args, 3), F(args, 4), F(args, 5)},
                     {F(args, 6), F(args, 7), F(args, 8)});
  ResultMatrix(result, m);
}

MX_BUILTIN(F_MatrixBuildProjectionOrtho) {
  qjMatrix m;
  qjMatrix::OrthoLH(m, F(args, 0), F(args, 1), F(args, 2), F(args, 3));
  ResultMatrix(result, m);
}

MX_BUILTIN(F_MatrixBuildProjectionPerspective) {
  const float w = F(args, 0), h = F(args, 1);
  // Zero width or height is refused as fatal before PerspectiveLH is called.
  if (w == 0.0f || h == 0.0f) {
    Fatal("matrix_build_projection_perspective() - can't have width or height of zero");
    return;
  }
  qjMatrix m;
  qjMatrix::PerspectiveLH(m, w, h, F(args, 2), F(args, 3));
  ResultMatrix(result, m);
}

MX_BUILTIN(F_MatrixBuildProjectionPerspectiveFov) {
  const float fov = F(args, 0), aspect = F(args, 1);
  if (fov == 0.0f || aspect == 0.0f) {
    Fatal("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
    return;
  }
  qjMatrix m;
  // The field of view is given in degrees and converted here; the last two arguments pass through
  // unchanged.
  qjMatrix::PerspectiveFovLH(m, fov * kDegToRadF, aspect, F(args, 2), F(args, 3));
  ResultMatrix(result, m);
}

// -- products --------------------------------------------------------------------------------------------

MX_BUILTIN(F_MatrixMultiply) {
  // Reports through QJError, checking argument count, array type and 16 entries in that order.
  if (argc != 2) {
    QJError("Illegal argument count expected 2 got %d", argc);
    return;
  }
  if (!IsArray(args[0]) || !IsArray(args[1])) {
    QJError("Illegal argument type expected array");
    return;
  }
  if (!HasMatrixRow(args[0]) || !HasMatrixRow(args[1])) {
    QJError("Illegal matrix expected array with 16 elements");
    return;
  }
  qjMatrix product;
  // The first argument is the left operand of the product.
  qjMatrix::Multiply(product, ReadMatrix(args[0]), ReadMatrix(args[1]));
  ResultMatrix(result, product);
}

MX_BUILTIN(F_MatrixTransformVertex) {
  // A row shorter than 16 is refused like a value that is no array.
  const DynamicArrayOfRValue* row = FirstRow(args[0]);
  if (row == nullptr || row->length < kEntries) {
    Fatal("Illegal argument type");
    return;
  }
  const qjMatrix m = ReadMatrix(args[0]);
  const float x = F(args, 1), y = F(args, 2), z = F(args, 3);
  // The point is treated as a row vector with w=1, and the fourth output is dropped with no
  // divide. The identity with translation (5,6,7) maps (1,2,3) to (6,8,10).
  const float point[3] = {m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12],
                          m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                          m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]};
  CreateArray(&result, point, 3);
}

// -- the script stack ------------------------------------------------------------------------------------

MX_BUILTIN(F_MatrixStackPush) {
  // The top index may reach 50 at most. A push from 49 is the last one allowed, and a push at 50
  // is refused.
  if (g_matstacktop > kMatrixStackSize - 2) {
    Fatal("matrix_stack_push() - stack is full");
    return;
  }
  // The argument is checked before the stack grows, so a refused push leaves the stack as it was.
  if (argc >= 1) {
    if (!IsArray(args[0])) {
      Report("matrix_stack_push() - argument must be matrix");
      return;
    }
    if (!HasMatrixRow(args[0])) {
      Fatal("matrix_stack_multiply() - matrix not valid");
      return;
    }
    const qjMatrix transform = ReadMatrix(args[0]);
    // The new top is the given transform times the old top. Transforms pushed later are therefore
    // applied to points first, as Draw applies its translation before the world.
    qjMatrix::Multiply(g_matstack[g_matstacktop + 1], transform, g_matstack[g_matstacktop]);
  } else {
    // Without an argument, the top is duplicated.
    g_matstack[g_matstacktop + 1] = g_matstack[g_matstacktop];
  }
  ++g_matstacktop;
}

MX_BUILTIN(F_MatrixStackPop) {
  // Popping the base resets the stack instead of leaving a negative index.
  if (--g_matstacktop < 0) ResetMatrixStack();
}

MX_BUILTIN(F_MatrixStackClear) { ResetMatrixStack(); }

MX_BUILTIN(F_MatrixStackSet) {
  if (argc != 1 || !IsArray(args[0])) {
    Report("matrix_stack_set() - expects matrix");
    return;
  }
  if (!HasMatrixRow(args[0])) {
    Fatal("matrix_stack_set() - Illegal matrix");
    return;
  }
  // Overwrites only the current top; the entries below are unchanged.
  g_matstack[g_matstacktop] = ReadMatrix(args[0]);
}

MX_BUILTIN(F_MatrixStackTop) { ResultMatrix(result, g_matstack[g_matstacktop]); }
// matrix_stack_set at top 0 replaces the base, so an empty stack need not hold the identity.
MX_BUILTIN(F_MatrixStackIsEmpty) { Result_SetReal(result, g_matstacktop == 0 ? 1.0 : 0.0); }

// -- frustum ---------------------------------------------------------------------------------------------

MX_BUILTIN(F_FrustumBuild) {
  qjMatrix view, projection, viewProjection;
  Graphics::GetMatrix(eMatrix_View, view.m);
  Graphics::GetMatrix(eMatrix_Projection, projection.m);
  // Sphere tests use the frustum from the last frustum_build, so later matrix changes are not seen
  // until it is called again.
  qjMatrix::Multiply(viewProjection, view, projection);
  BuildFrustum(&viewProjection);
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_FrustumTestSphere) {
  Result_SetReal(result, Frustum_TestSphere(F(args, 0), F(args, 1), F(args, 2), F(args, 3)) ? 1.0 : 0.0);
}
}  // namespace

// These rows are registered for both generations.
const ConditionalRegistration g_MatrixFunctionRows[MATRIX_FUNCTION_COUNT] = {
    {{"matrix_get", F_MatrixGet, 1, true}, kAlways},
    {{"matrix_set", F_MatrixSet, 2, true}, kAlways},
    {{"matrix_build_identity", F_MatrixBuildIdentity, 0, true}, kAlways},
    {{"matrix_build", F_MatrixBuild, 9, true}, kAlways},
    {{"matrix_build_lookat", F_MatrixBuildLookAt, 9, true}, kAlways},
    {{"matrix_build_projection_ortho", F_MatrixBuildProjectionOrtho, 4, true}, kAlways},
    {{"matrix_build_projection_perspective", F_MatrixBuildProjectionPerspective, 4, true}, kAlways},
    {{"matrix_build_projection_perspective_fov", F_MatrixBuildProjectionPerspectiveFov, 4, true}, kAlways},
    {{"matrix_multiply", F_MatrixMultiply, 2, true}, kAlways},
    {{"matrix_transform_vertex", F_MatrixTransformVertex, 4, true}, kAlways},
    {{"frustum_build", F_FrustumBuild, 0, true}, kAlways},
    {{"frustum_test_sphere", F_FrustumTestSphere, 4, true}, kAlways},
};

const ConditionalRegistration g_MatrixStackFunctionRows[MATRIX_STACK_FUNCTION_COUNT] = {
    {{"matrix_stack_push", F_MatrixStackPush, 0, true}, kNewGeneration},
    {{"matrix_stack_pop", F_MatrixStackPop, 0, true}, kNewGeneration},
    {{"matrix_stack_set", F_MatrixStackSet, 1, true}, kNewGeneration},
    {{"matrix_stack_clear", F_MatrixStackClear, 0, true}, kNewGeneration},
    {{"matrix_stack_top", F_MatrixStackTop, 0, true}, kNewGeneration},
    {{"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, true}, kNewGeneration},
};
