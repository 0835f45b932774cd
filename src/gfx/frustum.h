#pragma once
// Sphere culling against six planes (a, b, c, d) taken from a view-projection matrix: left, right, top,
// bottom, near, far. Each plane's normal is of unit length; d is kept as extracted. Before the first build
// every plane is (-99999, -99999, -99999, 0).
struct qjMatrix;

constexpr int kFrustumPlanes = 6;
extern float g_Frustrum[kFrustumPlanes][4];

// The planes of the view-projection matrix (row vectors: column 3 +- column 0 and so on).
void BuildFrustum(const qjMatrix* viewProjection);
// True when the sphere lies inside or on the positive side of every plane within its radius.
bool Frustum_TestSphere(float x, float y, float z, float radius);
// Back to the start planes.
void ResetFrustum();
