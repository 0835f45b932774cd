#pragma once
// CCamera: one camera of the layer model, identified by its slot in the camera manager. It holds the view
// rectangle and angle it shows; a camera made for a persistent room's view is kept across room changes.
#include <cstdint>

#include "gfx/matrix.h"

class IBuffer;

class CCamera {
 public:
  int GetID() const { return m_id; }
  float GetViewX() const { return m_viewX; }
  float GetViewY() const { return m_viewY; }
  float GetViewWidth() const { return m_viewWidth; }
  float GetViewHeight() const { return m_viewHeight; }
  float GetViewAngle() const { return m_viewAngle; }
  void SetViewX(float v) { m_viewX = v; }
  void SetViewY(float v) { m_viewY = v; }
  void SetViewWidth(float v) { m_viewWidth = v; }
  void SetViewHeight(float v) { m_viewHeight = v; }
  void SetViewAngle(float v) { m_viewAngle = v; }
  // Takes the other camera's matrices, view rectangle and angle.
  void CopyFrom(const CCamera* other);
  // The inverse of the view-projection of the camera's 2D view (column-major): normalised device point
  // (u, v) maps to the room point (m0 u + m4 v + m12, m1 u + m5 v + m13); (-1, 1) is the view's bottom-left
  // corner before turning by the view angle about its centre.
  void GetInvViewProjMat(float m[16]) const;

  bool Is2D() const { return m_is2D; }
  // Builds the view (looking along +z from 16000 in front of the centre, turned by the angle) and the
  // orthographic projection of the view size.
  void Build2DView(float cx, float cy);
  void SetViewMat(const qjMatrix& m) { m_viewMat = m; }
  void SetProjMat(const qjMatrix& m) { m_projMat = m; }
  const qjMatrix& GetViewMat() const { return m_viewMat; }
  const qjMatrix& GetProjMat() const { return m_projMat; }
  // Makes the renderer draw through this camera (the renderer's matrices come with the renderer).
  void ApplyMatrices() {}
  // The per-frame update of a view's camera (following and scripts come with the camera functions).
  void CameraUpdate() {}

  // The camera's record in a saved game: id, the six matrices, rectangle, speeds, borders, angle, target,
  // the three scripts and the 2D and view-dirty flags (112 values; camera_save.cpp).
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);

  // Projection, view, view-projection and the inverses of the three, 16 elements each in storage order:
  // identity, identity, zero, identity, identity, zero on creation.
  enum { kProj, kView, kViewProj, kInvProj, kInvView, kInvViewProj, kMatrixCount };
  float m_matrices[kMatrixCount][16] = {
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {},
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {}};
  float m_speedX = 0.0f;  // follow speed limit; negative: none
  float m_speedY = 0.0f;
  float m_borderX = 0.0f;  // margin kept around the followed instance
  float m_borderY = 0.0f;
  int32_t m_target = -1;  // instance id or object index followed; negative: none
  int32_t m_beginScript = -1;
  int32_t m_endScript = -1;
  int32_t m_updateScript = -1;
  bool m_is2D = true;
  bool m_viewDirty = false;
  int32_t m_id = -1;
  float m_viewX = 0.0f;
  float m_viewY = 0.0f;
  float m_viewWidth = 0.0f;
  float m_viewHeight = 0.0f;
  float m_viewAngle = 0.0f;
  bool m_persistentRoom = false;  // belongs to a persistent room
  qjMatrix m_viewMat = QJ_IDENTITY_MATRIX;
  qjMatrix m_projMat = QJ_IDENTITY_MATRIX;
};
