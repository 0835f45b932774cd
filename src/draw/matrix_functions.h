#pragma once
// The scripts' matrix toolkit: reading and writing the current view, projection and world matrices, building
// matrices into arrays (16 reals, row-major, row vectors), products and point transforms, a stack of 51
// matrices whose base entry is the identity, and sphere tests against the frustum of the current view and
// projection.
#include <cstddef>

#include "code/function_table.h"
#include "gfx/matrix.h"

constexpr size_t MATRIX_FUNCTION_COUNT = 12;
constexpr size_t MATRIX_STACK_FUNCTION_COUNT = 6;
// In registration order: the matrix and frustum built-ins (both generations) and the stack (newer data files).
extern const ConditionalRegistration g_MatrixFunctionRows[MATRIX_FUNCTION_COUNT];
extern const ConditionalRegistration g_MatrixStackFunctionRows[MATRIX_STACK_FUNCTION_COUNT];

constexpr int kMatrixStackSize = 51;
extern qjMatrix g_matstack[kMatrixStackSize];
extern int g_matstacktop;
// The stack as at registration: one identity entry.
void ResetMatrixStack();

// The matrix of matrix_build: rotated about y, then x, then z (degrees), scaled, then moved.
void BuildTransformMatrix(qjMatrix& out, float x, float y, float z, float rx, float ry, float rz, float sx,
                          float sy, float sz);
