/*
 * Keeps the current matrices and derives the world-view and world-view-projection products
 * whenever the view, world or projection changes. Any batched vertices are flushed first, so they
 * draw with the old matrices. Every change increments g_MatrixSetID, and a projection change sends
 * the cull mode again.
 */
#include "gfx/graphics_matrix.h"

#include <cstring>

#include "gfx/display_state.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_state_gl.h"

qjMatrix m_CurrentMatrix[eMatrix_MAX] = {QJ_IDENTITY_MATRIX, QJ_IDENTITY_MATRIX, QJ_IDENTITY_MATRIX,
                                         QJ_IDENTITY_MATRIX, QJ_IDENTITY_MATRIX};
int32_t g_MatrixSetID = 0;

namespace {
void ComputeWorldView() {
  qjMatrix::Multiply(m_CurrentMatrix[eMatrix_WorldView], m_CurrentMatrix[eMatrix_World],
                     m_CurrentMatrix[eMatrix_View]);
}
void ComputeWorldViewProjection() {
  qjMatrix::Multiply(m_CurrentMatrix[eMatrix_WorldViewProjection], m_CurrentMatrix[eMatrix_WorldView],
                     m_CurrentMatrix[eMatrix_Projection]);
}
// The front face follows the projection's handedness: the cull mode goes to GL again at once.
void ResendCullMode() { Graphics::SetRenderState(eRS_CullMode, static_cast<uint32_t>(g_CullMode)); }
}  // namespace

namespace Graphics {

void SetMatrix(eMatrix which, const float m[16]) {
  // Only the View through World indices can be set. The two products are always derived, never
  // set.
  if (!g_GraphicsInitialised || which < eMatrix_View || which > eMatrix_World) return;
  Flush();
  std::memcpy(m_CurrentMatrix[which].m, m, sizeof(qjMatrix));
  // A projection-only change keeps the stored world-view product.
  if (which != eMatrix_Projection) ComputeWorldView();
  ComputeWorldViewProjection();
  if (which == eMatrix_Projection) ResendCullMode();
  ++g_MatrixSetID;
}

void SetMatrices(const float* world, const float* view, const float* projection) {
  if (!g_GraphicsInitialised) return;
  Flush();
  if (view != nullptr) std::memcpy(m_CurrentMatrix[eMatrix_View].m, view, sizeof(qjMatrix));
  if (projection != nullptr) std::memcpy(m_CurrentMatrix[eMatrix_Projection].m, projection, sizeof(qjMatrix));
  if (world != nullptr) std::memcpy(m_CurrentMatrix[eMatrix_World].m, world, sizeof(qjMatrix));
  if (world != nullptr || view != nullptr) ComputeWorldView();
  ComputeWorldViewProjection();
  if (projection != nullptr) ResendCullMode();
  ++g_MatrixSetID;
}

void GetMatrix(eMatrix which, float out[16]) {
  if (which < 0 || which >= eMatrix_MAX) return;
  std::memcpy(out, m_CurrentMatrix[which].m, sizeof(qjMatrix));
}

// Reads entries 3, 7, 11 and 15 of the world-view-projection matrix, which must be 0, 0, 0 and 1.
bool TransformKeepsWAtOne() {
  const float* m = m_CurrentMatrix[eMatrix_WorldViewProjection].m;
  return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

}  // namespace Graphics
