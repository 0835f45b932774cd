/*
 * Keeps six culling planes in one shared array. BuildFrustum fills it from a view-projection
 * matrix, Frustum_TestSphere reads it, and ResetFrustum restores the start planes. Tests only
 * reflect the current view after a build with that view's matrix.
 */
#include "gfx/frustum.h"

#include <cmath>

#include "gfx/matrix.h"

float g_Frustrum[kFrustumPlanes][4] = {{-99999.0f, -99999.0f, -99999.0f, 0.0f}, {-99999.0f, -99999.0f, -99999.0f, 0.0f},
                                       {-99999.0f, -99999.0f, -99999.0f, 0.0f}, {-99999.0f, -99999.0f, -99999.0f, 0.0f},
                                       {-99999.0f, -99999.0f, -99999.0f, 0.0f}, {-99999.0f, -99999.0f, -99999.0f, 0.0f}};

void ResetFrustum() {
  for (float(&plane)[4] : g_Frustrum) plane[0] = plane[1] = plane[2] = -99999.0f, plane[3] = 0.0f;
}

void BuildFrustum(const qjMatrix* viewProjection) {
  const float* m = viewProjection->m;
  // Column j of the matrix: (m[j], m[4 + j], m[8 + j], m[12 + j]); sign and column of each plane's second term.
  struct Term {
    float sign;
    int column;
  };
  // Entry p builds plane p as column 3 plus sign times the named column, and sign 0 marks the
  // plane taken from column 2 alone. For an identity matrix the first plane is (0,0,0,1) +
  // (1,0,0,0) = (1, 0, 0, 1).
  constexpr Term kTerms[kFrustumPlanes] = {{1, 0}, {-1, 0}, {-1, 1}, {1, 1}, {0, 2}, {-1, 2}};
  for (int p = 0; p < kFrustumPlanes; ++p) {
    const Term t = kTerms[p];
    float plane[4];
    for (int r = 0; r < 4; ++r) {
      const float other = m[4 * r + t.column];
      // The near plane is column 2 alone.
      plane[r] = t.sign == 0 ? other : m[4 * r + 3] + t.sign * other;
    }
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    g_Frustrum[p][0] = plane[0] / length;
    g_Frustrum[p][1] = plane[1] / length;
    g_Frustrum[p][2] = plane[2] / length;
    g_Frustrum[p][3] = plane[3];
  }
}

bool Frustum_TestSphere(float x, float y, float z, float radius) {
  for (const float(&p)[4] : g_Frustrum)
    if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0.0f) return false;
  return true;
}
