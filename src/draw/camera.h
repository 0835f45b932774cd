#pragma once
// CCamera: one camera of the layer model, identified by its slot in the camera manager. It holds the view
// rectangle and angle it shows; a camera made for a persistent room's view is kept across room changes.
#include <cstdint>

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

  int32_t m_id = -1;
  float m_viewX = 0.0f;
  float m_viewY = 0.0f;
  float m_viewWidth = 0.0f;
  float m_viewHeight = 0.0f;
  float m_viewAngle = 0.0f;
  bool m_persistentRoom = false;  // belongs to a persistent room
};
