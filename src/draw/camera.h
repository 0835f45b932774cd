#pragma once
// CCamera: one camera of the layer model, identified by its slot in the camera manager. It holds the view
// rectangle and angle it shows; a camera made for a persistent room's view is kept across room changes.
#include <cstdint>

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
  // Takes every setting of another camera but its id.
  void CopyFrom(const CCamera* other);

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
};
